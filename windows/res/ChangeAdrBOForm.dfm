object ChangeAdrBOForm: TChangeAdrBOForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Смена адреса БО'
  ClientHeight = 89
  ClientWidth = 241
  Color = clSkyBlue
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  Position = poMainFormCenter
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 16
    Top = 19
    Width = 87
    Height = 13
    Caption = 'Новый адрес БО'
  end
  object txtNewAdr: TEdit
    Left = 148
    Top = 15
    Width = 77
    Height = 21
    TabOrder = 0
  end
  object btnWriteBOAdr: TAdvGlowButton
    Left = 16
    Top = 52
    Width = 75
    Height = 25
    Caption = 'Записать'
    Default = True
    TabOrder = 1
    OnClick = btnWriteBOAdrClick
  end
  object btnCancel: TAdvGlowButton
    Left = 150
    Top = 52
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Отмена'
    TabOrder = 2
    OnClick = btnCancelClick
  end
end
