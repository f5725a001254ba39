object ConsoleForm: TConsoleForm
  Left = 100
  Top = 100
  Caption = 'Константы датчиков'
  ClientHeight = 420
  ClientWidth = 640
  Color = clSkyBlue
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object Pages: TAdvPageControl
    Left = 8
    Top = 8
    Width = 420
    Height = 250
    ActivePage = Channel2
    ActiveFont.Charset = DEFAULT_CHARSET
    ActiveFont.Color = clWindowText
    ActiveFont.Height = -11
    ActiveFont.Name = 'Tahoma'
    ActiveFont.Style = [fsBold]
    DefaultTabColor = clLime
    ActiveColor = clSkyBlue
    TabBackGroundColor = clSkyBlue
    TabMargin.RightMargin = 8
    TabOverlap = 0
    TabPosition = tpBottom
    Version = '1.5.0.8'
    TabOrder = 0
    object Channel1: TAdvTabSheet
      Caption = 'Канал 1'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
    end
    object Channel2: TAdvTabSheet
      Caption = 'Канал 2'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
    end
    object Channel3: TAdvTabSheet
      Caption = 'Канал 3'
      Color = clSkyBlue
      ColorTo = clNone
      Enabled = False
      TabColor = clLime
      TabColorTo = clNone
    end
  end
end
