object StatusForm: TStatusForm
  Left = 100
  Top = 100
  Caption = 'Настройка и отладка системы РК-4Т'
  ClientHeight = 200
  ClientWidth = 820
  Color = clBtnFace
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object StatusBar1: TAdvOfficeStatusBar
    Left = 0
    Top = 181
    Width = 820
    Height = 19
    AnchorHint = False
    Panels = <
      item
        Text = ''
        Width = 300
      end
      item
        Text = ''
        Width = 65
      end
      item
        Text = ''
        Width = 50
      end
      item
        Text = ''
        Width = 60
      end
      item
        Text = ''
        Width = 50
      end
      item
        Text = ''
        Width = 20
      end
      item
        Text = ''
        Width = 20
      end
      item
        Text = ''
        Width = 20
      end
      item
        Text = ''
        Width = 20
      end
      item
        Text = ''
        Width = 75
      end
      item
        Text = ''
        Width = 21
      end
      item
        Text = ''
        Width = 50
      end>
    SimplePanel = False
    URLColor = clBlue
    Version = '1.2.0.2'
    object RXBar: TAdvProgressBar
      Left = 547
      Top = 4
      Width = 16
      Height = 12
      Position = 0
      ShowPosition = False
      Version = '1.1.2.4'
    end
    object TXBar: TAdvProgressBar
      Left = 587
      Top = 4
      Width = 16
      Height = 12
      Level0Color = clRed
      Position = 0
      ShowPosition = False
      Version = '1.1.2.4'
    end
    object CRCBar: TAdvProgressBar
      Left = 682
      Top = 4
      Width = 18
      Height = 12
      Position = 0
      ShowPosition = False
      Version = '1.1.2.4'
    end
  end
end
